/*
 * Sets a label's caption from a stored key and section: either setter looks the pair up at once,
 * but without a live manager the old text stays.
 */
#include "kit/widgets/vtLabel.h"

#include "common/TxLngManager.h"

TvtLabel::TvtLabel(QWidget *parent)
    : TdnLabel(parent)
{
}

void TvtLabel::setLangRes(const QString &key)
{
    m_langRes = key;
    readCaption();
}

void TvtLabel::setLangSection(const QString &section)
{
    m_langSection = section;
    readCaption();
}

TxLngManager *TvtLabel::LangManager() const
{
    return m_langManager;
}

void TvtLabel::setLangManager(TxLngManager *manager)
{
    m_langManager = manager;
}

void TvtLabel::readCaption()
{
    if (m_langManager)
        setText(m_langManager->GetText(m_langSection, m_langRes, false));
}
