/*
 * Shows a prepared report page by page in a modal dialog, and runs the preparation that leads to
 * it. Changes of page, zoom or match end in refresh(), which sets the tool bar from m_page,
 * renders that page at shownDpi() and hands the image to PageView. m_page counts from 0, while the
 * spin box shows it from 1. m_highlight is kept in page millimetres, so it survives a change of
 * zoom. showPreview() prepares the report under a progress dialog and then opens the preview on
 * the result.
 */
#include "platform/report/ReportPreview.h"

#include "platform/report/PageRenderer.h"
#include "platform/report/Report.h"
#include "platform/report/ReportError.h"
#include "platform/report/ReportPrinting.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace report {

namespace {

// The zoom box lists the two fitting modes first and these after them, so entry 2 is
// Percentages[0]. buildToolBar() and shownDpi() both rely on that order.
const int Percentages[] = {50, 75, 100, 150, 200};
constexpr int PageWidthZoom = 0;
constexpr int WholePageZoom = 1;
constexpr int PageGap = 12; // pixels of grey around the page

double screenDpi()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInch() : 96;
}

} // namespace

// Shows one page image with the found text marked.
class PageView : public QWidget
{
public:
    explicit PageView(QWidget *parent) : QWidget(parent) { setObjectName(QStringLiteral("pageView")); }

    // The highlight is in image pixels, without the gap. The fixed size is what the scroll area
    // scrolls over; a null image leaves a bare square of 24 by 24 pixels.
    void setPage(QImage image, QRectF highlight)
    {
        m_image = std::move(image);
        m_highlight = highlight;
        setFixedSize(m_image.size() + QSize(2 * PageGap, 2 * PageGap));
        update();
    }

    const QImage &image() const { return m_image; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), palette().color(QPalette::Dark));
        painter.drawImage(PageGap, PageGap, m_image);
        // An empty rectangle means that nothing is marked. The colour is translucent, so the text
        // shows through.
        if (!m_highlight.isEmpty())
            painter.fillRect(m_highlight.translated(PageGap, PageGap), QColor(255, 220, 0, 110));
    }

private:
    QImage m_image;
    QRectF m_highlight;
};

// The layout must exist before buildToolBar(), which adds the bar to it, and refresh() must come
// last because it uses the tool bar, the scroll area and the page view.
ReportPreview::ReportPreview(PreparedReport report, const PreviewTexts &texts, QWidget *parent)
    : QDialog(parent), m_report(std::move(report)), m_texts(texts)
{
    setObjectName(QStringLiteral("frmPreview"));
    setWindowTitle(m_report.title.isEmpty() ? m_texts.title : m_texts.title + QStringLiteral(": ") + m_report.title);
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    buildToolBar();
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("saPages"));
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);
    // A fixed scroll bar keeps a page-width fit from flipping it on and off.
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Resizes reach the viewport, not this dialog's own handlers, so eventFilter() listens there
    // to redo the fitting zooms.
    m_scroll->viewport()->installEventFilter(this);
    m_view = new PageView(m_scroll);
    m_scroll->setWidget(m_view);
    layout->addWidget(m_scroll, 1);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("lStatus"));
    m_status->setContentsMargins(6, 2, 6, 2);
    layout->addWidget(m_status);
    resize(1000, 1000);
    refresh();
}

// The widget pointers are not owned here: Qt deletes the widgets through their parents.
ReportPreview::~ReportPreview() = default;

void ReportPreview::buildToolBar()
{
    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("tbPreview"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    layout()->addWidget(bar);
    // The slot may be a lambda or a member function, hence the auto parameter.
    const auto action = [&](const QString &name, const QString &text, auto slot) {
        QAction *added = bar->addAction(text, this, slot);
        added->setObjectName(name);
        return added;
    };
    // Page moves as arrows, with their names as tips.
    const auto arrow = [&](QAction *added, QStyle::StandardPixmap icon) {
        added->setIcon(style()->standardIcon(icon));
        added->setToolTip(added->text());
        if (auto *button = qobject_cast<QToolButton *>(bar->widgetForAction(added)))
            button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        return added;
    };
    m_first = arrow(action(QStringLiteral("aFirst"), m_texts.firstPage, [this] { showPage(0); }), QStyle::SP_MediaSkipBackward);
    m_prior = arrow(action(QStringLiteral("aPrior"), m_texts.priorPage, [this] { showPage(m_page - 1); }),
                    QStyle::SP_MediaSeekBackward);
    m_pageNumber = new QSpinBox(bar);
    m_pageNumber->setObjectName(QStringLiteral("sbPage"));
    // Without this, typing 12 would first show page 1 and only then page 12.
    m_pageNumber->setKeyboardTracking(false);
    bar->addWidget(m_pageNumber);
    connect(m_pageNumber, &QSpinBox::valueChanged, this, [this](int value) { showPage(value - 1); });
    m_pageCount = new QLabel(bar);
    m_pageCount->setObjectName(QStringLiteral("lPageCount"));
    m_pageCount->setContentsMargins(4, 0, 4, 0);
    bar->addWidget(m_pageCount);
    m_next = arrow(action(QStringLiteral("aNext"), m_texts.nextPage, [this] { showPage(m_page + 1); }),
                   QStyle::SP_MediaSeekForward);
    m_last = arrow(action(QStringLiteral("aLast"), m_texts.lastPage, [this] { showPage(pageCount() - 1); }),
                   QStyle::SP_MediaSkipForward);
    bar->addSeparator();
    m_zoom = new QComboBox(bar);
    m_zoom->setObjectName(QStringLiteral("cbZoom"));
    m_zoom->addItem(m_texts.pageWidth);
    m_zoom->addItem(m_texts.wholePage);
    for (int percent : Percentages)
        m_zoom->addItem(QStringLiteral("%1%").arg(percent));
    bar->addWidget(m_zoom);
    // Connected after the entries are added: the first one added changes the current index, and
    // refresh() would then run before m_scroll and m_view exist.
    connect(m_zoom, &QComboBox::currentIndexChanged, this, [this] { refresh(); });
    bar->addSeparator();
    m_find = new QLineEdit(bar);
    m_find->setObjectName(QStringLiteral("edFind"));
    m_find->setPlaceholderText(m_texts.find);
    m_find->setMaximumWidth(160);
    bar->addWidget(m_find);
    connect(m_find, &QLineEdit::returnPressed, this, &ReportPreview::findNext);
    action(QStringLiteral("aFind"), m_texts.find, &ReportPreview::findNext);
    bar->addSeparator();
    action(QStringLiteral("aPrint"), m_texts.print, &ReportPreview::print);
    action(QStringLiteral("aExportPdf"), m_texts.exportPdf, &ReportPreview::exportToPdf);
    action(QStringLiteral("aSave"), m_texts.save, &ReportPreview::savePrepared);
    action(QStringLiteral("aOpen"), m_texts.open, &ReportPreview::loadPrepared);
    bar->addSeparator();
    action(QStringLiteral("aClose"), m_texts.close, &ReportPreview::accept);
}

// The fitting zooms divide the free pixels by the paper size in inches. A viewport 1026 pixels
// wide leaves 1000, and paper 254 mm wide is 10 inches, so the page is shown at 100 dpi. The floor
// of 10 keeps the result positive when the window is tiny.
double ReportPreview::shownDpi() const
{
    if (m_report.pages.empty())
        return screenDpi();
    const QSizeF paper = m_report.pages[size_t(m_page)].paperSize;
    const int index = m_zoom->currentIndex();
    const QSize room = m_scroll->viewport()->size() - QSize(2 * PageGap + 2, 2 * PageGap + 2);
    const double fitWidth = room.width() / (paper.width() / 25.4);
    if (index == PageWidthZoom)
        return std::max(fitWidth, 10.0);
    // The tighter of the two directions decides, so the whole page fits both ways.
    if (index == WholePageZoom)
        return std::max(std::min(fitWidth, room.height() / (paper.height() / 25.4)), 10.0);
    // On a 96 dpi screen, entry 2 (50%) gives 48 dpi and entry 4 (100%) gives 96.
    return screenDpi() * Percentages[index - 2] / 100.0;
}

// Callers may pass an index one past either end, as the page keys do; it is clamped to the nearest
// page.
void ReportPreview::showPage(int index)
{
    if (m_report.pages.empty())
        return;
    const int page = std::clamp(index, 0, pageCount() - 1);
    // The mark belongs to the page it was found on, so it goes when another page is shown.
    if (page != m_page)
        m_highlight = QRectF();
    m_page = page;
    refresh();
}

void ReportPreview::refresh()
{
    const int count = pageCount();
    m_first->setEnabled(m_page > 0);
    m_prior->setEnabled(m_page > 0);
    m_next->setEnabled(m_page + 1 < count);
    m_last->setEnabled(m_page + 1 < count);
    // Setting the range or value below would otherwise emit valueChanged and lead back through
    // showPage() into refresh().
    const QSignalBlocker blocker(m_pageNumber);
    // An empty report gets the range 0 to 0, so the value of 1 set next is held at 0.
    m_pageNumber->setRange(count > 0 ? 1 : 0, count);
    m_pageNumber->setValue(m_page + 1);
    m_pageCount->setText(m_texts.pageOf.arg(count));
    if (count == 0) {
        m_view->setPage(QImage(), QRectF());
        return;
    }
    const double dpi = shownDpi();
    // Pixels per millimetre: at 254 dpi the scale is 10, so a match 20 mm from the left starts at
    // pixel 200.
    const double scale = dpi / 25.4;
    const QRectF highlight(m_highlight.left() * scale, m_highlight.top() * scale, m_highlight.width() * scale,
                           m_highlight.height() * scale);
    m_view->setPage(renderPage(m_report.pages[size_t(m_page)], dpi), highlight);
}

// The fitting zooms follow the room the page has.
bool ReportPreview::eventFilter(QObject *watched, QEvent *event)
{
    // Percentage zooms do not depend on the viewport, so a resize does not render the page again
    // for them.
    if (event->type() == QEvent::Resize && watched == m_scroll->viewport()
        && (m_zoom->currentIndex() == PageWidthZoom || m_zoom->currentIndex() == WholePageZoom))
        refresh();
    return QDialog::eventFilter(watched, event);
}

void ReportPreview::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_PageDown)
        showPage(m_page + 1);
    else if (event->key() == Qt::Key_PageUp)
        showPage(m_page - 1);
    else
        QDialog::keyPressEvent(event);
}

// Looks on from the last match, page by page, wrapping round once.
void ReportPreview::findNext()
{
    const QString wanted = m_find->text().trimmed();
    if (wanted.isEmpty() || m_report.pages.empty())
        return;
    // A new text starts at the shown page, before its first item. The same text goes on from the
    // last match, even if the user has turned pages since.
    if (wanted != m_lastFind) {
        m_lastFind = wanted;
        m_findPage = m_page;
        m_findItem = -1;
    }
    const int count = pageCount();
    // The loop takes count + 1 steps: the last one returns to the starting page and searches it
    // from the top, which covers the items before the old match. With 3 pages and a start on page
    // index 1, the order is 1, 2, 0, 1.
    for (int step = 0; step <= count; ++step) {
        const int page = (m_findPage + step) % count;
        const std::vector<DrawItem> &items = m_report.pages[size_t(page)].items;
        const int from = step == 0 ? m_findItem + 1 : 0;
        for (int i = from; i < int(items.size()); ++i) {
            // The lines are joined with spaces, so a phrase broken by word wrap is still found.
            if (items[size_t(i)].lines.join(u' ').contains(wanted, Qt::CaseInsensitive)) {
                m_findPage = page;
                m_findItem = i;
                m_highlight = items[size_t(i)].rect;
                // Set directly rather than through showPage(), which would clear the new highlight
                // when the page changes.
                m_page = page;
                m_status->clear();
                refresh();
                const QRectF shown = m_highlight;
                const double scale = shownDpi() / 25.4;
                // This must follow refresh(), which gives the view the size of the new page.
                m_scroll->ensureVisible(int(shown.center().x() * scale) + PageGap, int(shown.center().y() * scale) + PageGap);
                return;
            }
        }
        m_findItem = -1;
    }
    m_highlight = QRectF();
    m_status->setText(m_texts.notFound.arg(wanted));
    refresh();
}

// A chooser that was set replaces the file dialogs. Either way an empty result means that the user
// cancelled, and the callers then do nothing.
QString ReportPreview::chooseFile(bool forSaving, const QString &filter)
{
    if (m_chooseFile)
        return m_chooseFile(forSaving, filter);
    return forSaving ? QFileDialog::getSaveFileName(this, QString(), QString(), filter)
                     : QFileDialog::getOpenFileName(this, QString(), QString(), filter);
}

void ReportPreview::showError(const QString &text)
{
    QMessageBox::critical(this, windowTitle(), text);
}

void ReportPreview::print()
{
    if (m_report.pages.empty())
        return;
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    dialog.setMinMax(1, pageCount());
    dialog.setOption(QAbstractPrintDialog::PrintPageRange);
    dialog.setOption(QAbstractPrintDialog::PrintCollateCopies);
    if (dialog.exec() != QDialog::Accepted)
        return;
    try {
        printReport(m_report, printer);
    } catch (const ReportError &error) {
        showError(error.message());
    }
}

void ReportPreview::exportToPdf()
{
    QString path = chooseFile(true, m_texts.pdfFiles);
    if (path.isEmpty())
        return;
    // "list" becomes "list.pdf", while "LIST.PDF" is kept as it is.
    if (!path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        path += QStringLiteral(".pdf");
    try {
        // The qualifier is the namespace: the lookup before :: passes over the member function
        // report().
        report::exportPdf(m_report, path);
    } catch (const ReportError &error) {
        showError(error.message());
    }
}

void ReportPreview::savePrepared()
{
    QString path = chooseFile(true, m_texts.preparedReports);
    if (path.isEmpty())
        return;
    if (!path.endsWith(QStringLiteral(".vrp"), Qt::CaseInsensitive))
        path += QStringLiteral(".vrp");
    try {
        savePreparedReport(m_report, path);
    } catch (const ReportError &error) {
        showError(error.message());
    }
}

void ReportPreview::loadPrepared()
{
    const QString path = chooseFile(false, m_texts.preparedReports);
    if (path.isEmpty())
        return;
    try {
        // If loading throws, the assignment does not happen and the report on show stays.
        m_report = loadPreparedReport(path);
    } catch (const ReportError &error) {
        showError(error.message());
        return;
    }
    m_page = 0;
    m_highlight = QRectF();
    // Clearing this makes the next findNext() start afresh; m_findPage may lie beyond the last
    // page of the new report.
    m_lastFind.clear();
    refresh();
}

bool showPreview(Report &report, QWidget *parent, const PreviewTexts &texts)
{
    // A range of 0 to 0 shows a busy bar, as the number of rows is not known beforehand.
    QProgressDialog progress(texts.preparing, texts.cancel, 0, 0, parent);
    progress.setObjectName(QStringLiteral("frmPreparing"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    QElapsedTimer sinceEvents;
    sinceEvents.start();
    PreparedReport prepared;
    try {
        prepared = report.prepare([&](int rows) {
            // Keep the window alive without paying for it on every row: the
            // window is modal, so a new value lets it paint and take its Cancel.
            if (sinceEvents.elapsed() >= 50) {
                progress.setLabelText(texts.preparing);
                progress.setValue(rows % 100);
                sinceEvents.restart();
            }
            // Returning false asks prepare() to stop; the cancellation arrives below as
            // ReportCancelled. Other exceptions pass to the caller.
            return !progress.wasCanceled();
        });
    } catch (const ReportCancelled &) {
        return false;
    }
    progress.close();
    ReportPreview preview(std::move(prepared), texts, parent);
    preview.exec();
    return true;
}

} // namespace report
