#pragma once

#include "platform/report/PreparedReport.h"

#include <QDialog>
#include <QImage>
#include <functional>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QScrollArea;
class QSpinBox;

namespace report {

class Report;

// The texts the preview shows, in the caller's language.
struct PreviewTexts
{
    QString title = QStringLiteral("Preview");
    QString firstPage = QStringLiteral("First page");
    QString priorPage = QStringLiteral("Previous page");
    QString nextPage = QStringLiteral("Next page");
    QString lastPage = QStringLiteral("Last page");
    QString pageOf = QStringLiteral("of %1");
    QString pageWidth = QStringLiteral("Page width");
    QString wholePage = QStringLiteral("Whole page");
    QString find = QStringLiteral("Find");
    QString notFound = QStringLiteral("\"%1\" was not found");
    QString print = QStringLiteral("Print");
    QString exportPdf = QStringLiteral("Export to PDF");
    QString save = QStringLiteral("Save");
    QString open = QStringLiteral("Open");
    QString close = QStringLiteral("Close");
    QString preparing = QStringLiteral("Preparing the report...");
    QString cancel = QStringLiteral("Cancel");
    QString pdfFiles = QStringLiteral("PDF files (*.pdf)");
    QString preparedReports = QStringLiteral("Prepared reports (*.vrp)");
};

class PageView;

// The modal preview of a prepared report: pages, zoom, find, print, PDF, and
// saving and loading the prepared report.
class ReportPreview : public QDialog
{
    Q_OBJECT

public:
    // Asks for a file to write (forSaving) or read, of the kinds in `filter`;
    // empty when the user cancels.
    using FileChooser = std::function<QString(bool forSaving, const QString &filter)>;

    explicit ReportPreview(PreparedReport report, const PreviewTexts &texts = {}, QWidget *parent = nullptr);
    ~ReportPreview() override;

    void setFileChooser(FileChooser chooser) { m_chooseFile = std::move(chooser); }
    const PreparedReport &report() const { return m_report; }
    int currentPage() const { return m_page; }
    int pageCount() const { return int(m_report.pages.size()); }
    // The resolution the page is shown at, from the zoom.
    double shownDpi() const;

public slots:
    void showPage(int index);
    void findNext();
    void print();
    void exportToPdf();
    void savePrepared();
    void loadPrepared();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildToolBar();
    void refresh();
    void showError(const QString &text);
    QString chooseFile(bool forSaving, const QString &filter);

    PreparedReport m_report;
    PreviewTexts m_texts;
    FileChooser m_chooseFile;
    int m_page = 0;
    QString m_lastFind;
    int m_findPage = 0;
    int m_findItem = -1;
    QRectF m_highlight;

    QAction *m_first = nullptr;
    QAction *m_prior = nullptr;
    QAction *m_next = nullptr;
    QAction *m_last = nullptr;
    QSpinBox *m_pageNumber = nullptr;
    QLabel *m_pageCount = nullptr;
    QComboBox *m_zoom = nullptr;
    QLineEdit *m_find = nullptr;
    QLabel *m_status = nullptr;
    QScrollArea *m_scroll = nullptr;
    PageView *m_view = nullptr;
};

// Prepares the report, showing progress with a cancel button while it runs
// long, and shows it in the modal preview. False when the user cancelled the
// preparation; errors propagate (ReportError).
bool showPreview(Report &report, QWidget *parent = nullptr, const PreviewTexts &texts = {});

} // namespace report
