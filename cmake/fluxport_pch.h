// Precompiled header: the Qt Core headers nearly every file includes.
#pragma once
#ifdef __cplusplus
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>
#endif
