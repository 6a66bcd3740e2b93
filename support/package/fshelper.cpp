#include "fshelper.h"

bool FSHelper::stream2data(std::unique_ptr<char[]> &, QDataStream &, qint64) { return false; }
bool FSHelper::data2stream(QDataStream &, const char *, qint64) { return false; }
bool FSHelper::stream2file(const QString &, QDataStream &, qint64) { return false; }
bool FSHelper::streamncopy(QDataStream &, QDataStream &, qint64) { return false; }
bool FSHelper::set_file_time(const QString &, const QDateTime &, const QDateTime &, const QDateTime &) { return false; }
quint32 FSHelper::file_time_seconds(const QDateTime &) { return 0; }
bool FSHelper::dir_rm_sub(const QString &) { return false; }
bool FSHelper::set_all_permissions(const QString &) { return false; }
bool FSHelper::set_owner_read_write(const QString &) { return false; }
