// The window exports and monitoring starts of one thread beside the queries
// of another, as two threads of one caller make them: the status window of
// printer A beside a loop of ink queries on a printer of the same driver (B)
// and of another (D); the window and a monitoring start of D, whose driver
// names another redirection library, beside a loop of ink queries on A and
// beside one slow query on A. Each row counts the windows that did not
// show, the boxes shown instead, the starts refused, and the longest time a
// window of the calling thread (the caller's own) went without answering.
#pragma once

namespace status_load {

// `rounds` of each row; 0 when every window showed, no box came, nothing was
// refused and no caller's window went without answering for longer than
// the same call alone held it, plus the longest query that ran beside it,
// plus a second.
int CallerWindows(int rounds);

}  // namespace status_load
