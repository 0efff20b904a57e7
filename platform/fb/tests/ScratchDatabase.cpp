/*
 * Creates a database file in a temporary folder, optionally fills it from a script, and gives
 * tests short ways to read one value or build named parameters.
 */
#include "ScratchDatabase.h"

#include "platform/fb/FbStatement.h"
#include "platform/fb/FbTransaction.h"

ScratchDatabase::ScratchDatabase(const QString &script)
{
    m_params.database = m_folder.filePath(QStringLiteral("scratch.fdb"));
    // Members are destroyed in reverse order, so this attachment goes before the folder that holds
    // its file.
    m_attachment = fb::Attachment::create(m_params);
    if (!script.isEmpty())
        fb::runScript(m_attachment, script);
}

fb::Attachment ScratchDatabase::attachAgain() const
{
    return fb::Attachment::attach(m_params);
}

QVariant ScratchDatabase::scalar(const QString &sql)
{
    fb::Transaction transaction(m_attachment);
    fb::Statement statement(transaction, sql);
    const DataPacket packet = statement.execute({});
    // value(0) tolerates a missing row, so an empty result gives an invalid QVariant.
    return packet.rows.value(0).value(0);
}

TParams valuesOf(std::initializer_list<std::pair<QString, QVariant>> values)
{
    TParams params;
    for (const auto &[name, value] : values)
        params.createParam(TFieldType::Unknown, name).setValue(value);
    return params;
}
