#pragma once

#include "platform/report/PreparedReport.h"
#include "platform/report/Template.h"

#include <QHash>
#include <QImage>
#include <QLocale>
#include <QPointer>
#include <functional>
#include <optional>

class TDataSet;

namespace report {

// An object about to be printed, as the caller's before-print hook sees it;
// what the hook changes is printed.
struct PrintedObject
{
    QString name;
    QString tag;
    QString text;
    QImage picture;
    QSizeF size;            // millimetres
    QColor fill;
    QColor color;
    bool bold = false;
    Qt::Alignment alignment;
    bool visible = true;
};

// Answers a name of the template; nullopt leaves it to the template's own
// variables and the built-in names (Page, TotalPages, Line). An answered
// null is a value.
using ValueCallback = std::function<std::optional<QVariant>(const QString &name)>;
using BeforePrintHook = std::function<void(PrintedObject &object)>;
// A data band moved to a new row of `dataset` (the name it is bound by), before
// printing it: the caller may reload a detail dataset here.
using RowHook = std::function<void(const QString &dataset)>;
// The width in millimetres of column `column` (from 1) of a cross band whose
// design width is `width`.
using ColumnWidthHook = std::function<double(const QString &crossBand, int column, double width)>;
// Called while rows are laid out with the number done so far; false cancels.
using ProgressHook = std::function<bool(int rows)>;

// A template with its data bindings and callbacks. Cheap to create; several
// may exist at once, each with its own bindings.
class Report
{
public:
    Report();
    ~Report();
    Report(const Report &) = delete;
    Report &operator=(const Report &) = delete;

    // Throw TemplateError; a failed load leaves the report empty.
    void loadFromFile(const QString &path);
    void load(const QByteArray &xml, const QString &fileName);
    void setTemplate(Template report, const QString &fileName = QString());
    void clear();
    bool isLoaded() const { return m_loaded; }
    const QString &fileName() const { return m_fileName; }
    const Template &content() const { return m_template; }

    // The dataset of data bands that name none; also reachable by its object name.
    void setMainDataSet(TDataSet *dataSet);
    void bindDataSet(const QString &name, TDataSet *dataSet);
    // A dataset of `count` rows without fields: copies, columns of a cross band.
    void bindRecordCount(const QString &name, int count);
    // The current row (from 1) of a dataset bound by record count, 0 outside a run.
    int currentRecord(const QString &name) const;
    bool hasBand(const QString &name) const;
    // Points a data or cross band at another dataset; false when no such band.
    bool setBandDataSet(const QString &band, const QString &dataset);

    void setValueCallback(ValueCallback callback) { m_values = std::move(callback); }
    void setBeforePrint(const QString &objectName, BeforePrintHook hook);
    void setBeginDocument(std::function<void()> hook) { m_beginDocument = std::move(hook); }
    void setRowHook(RowHook hook) { m_rowHook = std::move(hook); }
    void setColumnWidthHook(ColumnWidthHook hook) { m_columnWidth = std::move(hook); }
    void setLocale(const QLocale &locale) { m_locale = locale; }
    const QLocale &locale() const { return m_locale; }

    // Lays the template out into pages. Throws ReportError (ReportCancelled when
    // the progress hook said so).
    PreparedReport prepare(const ProgressHook &progress = {});

private:
    friend class LayoutEngine;
    struct Counted
    {
        int count = 0;
        int current = 0;
    };

    Template m_template;
    QString m_fileName;
    bool m_loaded = false;
    QPointer<TDataSet> m_mainDataSet;
    QHash<QString, QPointer<TDataSet>> m_dataSets; // lower-case names
    QHash<QString, Counted> m_counted;
    ValueCallback m_values;
    QHash<QString, BeforePrintHook> m_beforePrint; // lower-case names
    std::function<void()> m_beginDocument;
    RowHook m_rowHook;
    ColumnWidthHook m_columnWidth;
    QLocale m_locale;
};

} // namespace report
