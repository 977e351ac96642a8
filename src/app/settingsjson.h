#pragma once
// The text of a settings file: {"format", "settings": [{"kind", "name", "value"} ...], "version": 1}
// in the indented JSON form, written directly. Its bytes are those of QJsonDocument's indented
// form of the same values (keys in name order, four spaces a level, an integral number within
// 2^53 without a fraction, the others in the shortest form that reads back the same); building
// that document's objects cost most of the start's renewal of the settings' safety copy.

#include <QByteArray>
#include <QChar>
#include <QJsonValue>
#include <QString>
#include <vector>

namespace app {

struct SettingsJsonEntry {
    QString name;
    QChar kind;
    QJsonValue value;  // a text, a number, a flag, or null
};

QByteArray settingsJson(const QString& format, const std::vector<SettingsJsonEntry>& entries);

}  // namespace app
