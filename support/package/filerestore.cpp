#include "filerestore.h"

FileRestore::FileRestore() = default;
FileRestore::~FileRestore() = default;
bool FileRestore::storeFile(const QString &) { return false; }
bool FileRestore::restoreAllFiles() { return true; }
void FileRestore::removeAllBackups() {}
