#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// Why the database refused a change, as the server describes it to the client
// in the message of an error answer: a value that must be unique repeats, the
// record is referred to by others, it refers to a record that is gone, it
// breaks a check constraint, or a procedure of ours raised an exception.
// Tables, columns and constraint names travel so that the client can choose
// its words; they are never shown to the user.
struct DbRefusal
{
    enum class Kind { Duplicate, InUse, MissingReference, BrokenRule, Raised };

    Kind kind = Kind::Duplicate;
    // Duplicate: the table of the record; InUse: the table of the records
    // that refer to it. Lower case; empty when unknown.
    QString table{};
    // Duplicate: the columns that must be unique together, with their values
    // as the database wrote them (texts without their quotes). Raised: the
    // exception's parameters, in the order of its message's @1, @2...
    QStringList columns{};
    QStringList values{};
    // InUse: how many records refer to it (0: unknown), and the name or
    // number of one of them.
    int count = 0;
    QString example{};
    // BrokenRule: the check constraint; Raised: the exception, when the
    // message is the exception's own. Lower case.
    QString name{};
    // Raised: the message as the procedure raised it.
    QString text{};

    QString toMessage() const;
    // Nothing when the message describes no refusal.
    static std::optional<DbRefusal> fromMessage(const QString &message);

    bool operator==(const DbRefusal &) const = default;
};
