/*
 * Shows the count and total below the list. ShowListed computes both from the rows, while
 * ShowCount replaces the count alone and leaves the total as it was.
 */
#include "documents/journal/JournalFooter.h"

#include "common/LangText.h"
#include "core/rules/Rounding.h"
#include "core/session/ProfileValues.h"
#include "documents/journal/JournalFormats.h"
#include "documents/journal/JournalWidgets.h"
#include "platform/data/TDataSet.h"

#include <QLabel>

JournalFooter::JournalFooter(QWidget *parent)
    : QFrame(parent), lDocsCount(namedLabel(this, "lDocsCount")), stCount(totalBox(this, "stCount")),
      lDocsSumm(namedLabel(this, "lDocsSumm")), stTotal(totalBox(this, "stTotal"))
{
    setObjectName(QStringLiteral("panFooter"));
    alignRight(this, {lDocsCount, stCount, lDocsSumm, stTotal});
}

void JournalFooter::ShowListed(const TDataSet &list)
{
    // A list without a summall field keeps this 0 and still shows its count.
    double total = 0;
    // The field is found once: a journal may list a hundred thousand documents.
    if (const TField *summall = list.findField(u"summall")) {
        // Each sum is rounded before adding, so the total matches the rounded figures: 10.004 and
        // 10.004 give 20.00, not 20.01.
        for (int row = 0; row < list.recordCount(); ++row)
            total += RoundToDigits(-2, list.valueAt(row, summall->index()).toDouble());
    }
    stTotal->setText(JournalMoney(total) + u' ' + Profile().BaseCurrShortName);
    ShowCount(list.recordCount());
}

void JournalFooter::ShowCount(int count)
{
    stCount->setText(QString::number(count));
}

void JournalFooter::HideTotal()
{
    lDocsSumm->hide();
    stTotal->hide();
}

void JournalFooter::SetCaptions()
{
    lDocsCount->setText(GetLangText(QStringLiteral("fmWaybill"), QStringLiteral("DocsCount")) + u':');
    lDocsSumm->setText(GetLangText(QStringLiteral("fmWaybill"), QStringLiteral("DocsSumm")) + u':');
}
