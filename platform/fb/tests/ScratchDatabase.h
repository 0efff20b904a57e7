#pragma once

#include "platform/data/TParams.h"
#include "platform/fb/FbAttachment.h"

#include <QTemporaryDir>
#include <initializer_list>
#include <utility>

// A new embedded database in a temporary folder, attached for the test and
// removed afterwards.
class ScratchDatabase
{
public:
    explicit ScratchDatabase(const QString &script = QString());

    fb::Attachment &attachment() { return m_attachment; }
    // A second attachment to the same file.
    fb::Attachment attachAgain() const;
    // The value of a single-row, single-column select.
    QVariant scalar(const QString &sql);

private:
    QTemporaryDir m_folder;
    fb::ConnectParams m_params;
    fb::Attachment m_attachment;
};

TParams valuesOf(std::initializer_list<std::pair<QString, QVariant>> values);
