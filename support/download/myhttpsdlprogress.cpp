/*
 * Relays transfer progress as a Qt signal, emitted on the thread that runs the transfer.
 */
#include "myhttpsdlprogress.h"

#include "imyhttpsdlthread.h"

#include <QDebug>

MyHttpsDLProgress::MyHttpsDLProgress(iMyHttpsDLThread *thread)
    : m_thread(thread)
{
}

int MyHttpsDLProgress::OnProgress(double dltotal, double dlnow, double ultotal, double ulnow)
{
    Q_UNUSED(ultotal)
    Q_UNUSED(ulnow)
    qDebug() << "dltotal " << dltotal << " dlnow " << dlnow;
    // The signal takes dlnow first, OnProgress dltotal.
    emit m_thread->S_DLProgress(dlnow, dltotal);
    return 0;
}
