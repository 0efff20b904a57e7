/*
 * Sorts Qt's messages while a QAbstractItemModelTester watches a model: those of the category
 * qt.modeltest go to `failures`, the others on to the handler installed before. The handler has to
 * be a static function and finds its object through `s_current`, so one instance can be in use at
 * a time.
 */
#pragma once

#include <QAbstractItemModelTester>
#include <QStringList>

#include <memory>

// Qt's model tester over a model, checking every change the model announces
// against what it then shows; what the tester finds wrong is collected.
class ModelTesting
{
public:
    explicit ModelTesting(QAbstractItemModel *model)
    {
        // The pointer and the handler come before the tester, since its constructor already runs
        // the checks and may report.
        s_current = this;
        m_previousHandler = qInstallMessageHandler(&ModelTesting::collect);
        m_tester = std::make_unique<QAbstractItemModelTester>(model, QAbstractItemModelTester::FailureReportingMode::Warning);
    }
    ~ModelTesting()
    {
        m_tester.reset();
        qInstallMessageHandler(m_previousHandler);
        s_current = nullptr;
    }
    ModelTesting(const ModelTesting &) = delete;
    ModelTesting &operator=(const ModelTesting &) = delete;

    QStringList failures;

private:
    static void collect(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        if (s_current && QLatin1StringView(context.category) == QLatin1StringView("qt.modeltest"))
            s_current->failures << message;
        else if (s_current && s_current->m_previousHandler)
            s_current->m_previousHandler(type, context, message);
    }

    static inline ModelTesting *s_current = nullptr;
    QtMessageHandler m_previousHandler = nullptr;
    std::unique_ptr<QAbstractItemModelTester> m_tester;
};
