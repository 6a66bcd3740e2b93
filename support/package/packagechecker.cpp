#include "packagechecker.h"

PackageChecker::PackageChecker(const QString &) {}
