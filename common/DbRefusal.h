#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// Why the database refused a change, as the server describes it to the client
// in the message of a unique-key or foreign-key error answer: a value that
// must be unique repeats, the record is referred to by others, or it refers to
// a record that is gone. Tables and columns travel so that the client can
// choose its words; they are never shown to the user.
struct DbRefusal
{
    enum class Kind { Duplicate, InUse, MissingReference };

    Kind kind = Kind::Duplicate;
    // Duplicate: the table of the record; InUse: the table of the records
    // that refer to it. Lower case; empty when unknown.
    QString table{};
    // Duplicate: the columns that must be unique together, with their values
    // as the database wrote them (texts without their quotes).
    QStringList columns{};
    QStringList values{};
    // InUse: how many records refer to it (0: unknown), and the name or
    // number of one of them.
    int count = 0;
    QString example{};

    QString toMessage() const;
    // Nothing when the message describes no refusal.
    static std::optional<DbRefusal> fromMessage(const QString &message);

    bool operator==(const DbRefusal &) const = default;
};
