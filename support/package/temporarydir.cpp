#include "temporarydir.h"

QString TemporaryDir::open() { return QString(); }
