// The process's query client, made by the first export that needs it.
#pragma once

namespace ferrox {

// Frees the client. Only when the library is unloaded (no export runs then);
// at the process's end it stays.
void ReleaseQueryClient();

}  // namespace ferrox
