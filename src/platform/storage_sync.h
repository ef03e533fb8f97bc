// Telling the place files are kept that the program's files changed. On a
// desktop the file system keeps what is written; in the browser the page's
// files live in memory and only reach the browser's storage when copied
// there, so every completed write asks for that copy.
#pragma once

namespace vtl {

// Called after a file was wholly written (or removed). Does nothing where
// the file system is the storage itself.
void storage_changed();

} // namespace vtl
