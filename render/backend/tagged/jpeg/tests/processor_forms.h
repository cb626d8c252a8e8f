// The processor check of a form-table entry (a form and whether this
// processor runs it) for the forms every processor runs.
#pragma once

namespace chromel::jpeg_test {

inline bool Always() { return true; }

}  // namespace chromel::jpeg_test
