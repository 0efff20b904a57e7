#pragma once

#include "kit/widgets/dnLabel.h"

#include <QPointer>

class TxLngManager;

// A label whose caption is a language text: setting the key or the section
// reads the text of the pair from the attached language manager.
class TvtLabel : public TdnLabel
{
    Q_OBJECT
public:
    explicit TvtLabel(QWidget *parent = nullptr);

    QString LangRes() const { return m_langRes; }
    void setLangRes(const QString &key);
    QString LangSection() const { return m_langSection; }
    void setLangSection(const QString &section);
    // Not owned; attaching it alone changes nothing.
    TxLngManager *LangManager() const;
    void setLangManager(TxLngManager *manager);

private:
    void readCaption();

    QString m_langRes;
    QString m_langSection;
    QPointer<TxLngManager> m_langManager;
};
