#pragma once

// The currency and bank books on a real server, driven as a user drives them.

#include "RefBookFixture.h"

#include <QLabel>

class MoneyBookOnServer : public RefBookOnServer
{
protected:
    static void startMoneyServer(const SeedBuilder &seed)
    {
        SeedBuilder functions;
        for (const char *className : {"TfmCurrency", "TfmBank"})
            functions.grant(0, QLatin1StringView(className), 0);
        server = new TestServer;
        server->runScript(functions.script());
        server->runScript(seed.script());
        server->start();
        if (!Forms().find(QStringLiteral("TfmCurrency")))
            RegisterRefbookForms(Forms());
    }

    // Runs the list's `action` with `answer` playing the user of its dialog.
    template<typename Dialog>
    void runDialog(QAction *action, const std::function<void(Dialog &)> &answer)
    {
        bool shown = false;
        const ModalAnswererScope scope([&](QDialog &dialog) {
            shown = true;
            auto *typed = dynamic_cast<Dialog *>(&dialog);
            ASSERT_TRUE(typed);
            answer(*typed);
        });
        ASSERT_TRUE(action->isEnabled()) << action->objectName().toStdString();
        action->trigger();
        EXPECT_TRUE(shown) << messageTexts().join(u'\n').toStdString();
    }
    static void confirm(TBaseDlg &dialog) { QTest::mouseClick(dialog.btnOK, Qt::LeftButton); }
    static void apply(TBaseDlg &dialog) { QTest::mouseClick(dialog.btnApply, Qt::LeftButton); }

    // Numbers as the shortest text, dates as ISO dates, others as they are.
    static QString textOf(const TField &field)
    {
        switch (field.dataType()) {
        case TFieldType::Float:
        case TFieldType::Decimal:
            return field.isNull() ? QString() : QString::number(field.asFloat());
        case TFieldType::Date:
        case TFieldType::DateTime:
            return field.asDate().toString(Qt::ISODate);
        default:
            return field.asString();
        }
    }

    // Rows of `provider` read by another session of the administrator, each as
    // the texts of `fields` joined by "|".
    QStringList storedRows(const QString &provider, const QStringList &fields, const ProviderParams &params = {})
    {
        auto other = logIn(*server, TestServer::AdminLogin, TestServer::AdminPassword);
        auto rows = OpenProvider(*other, provider, params);
        QStringList found;
        for (rows->first(); !rows->eof(); rows->next()) {
            QStringList values;
            for (const QString &field : fields)
                values.append(textOf(*rows->fieldByName(field)));
            found.append(values.join(u'|'));
        }
        return found;
    }
};
