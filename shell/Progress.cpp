/*
 * Shows the progress of work that goes on in the caller while the window is up. Start sets the
 * main bar, starts the clock and shows the window; the caller then sets texts and steps the bars,
 * and each change is painted at once. The buttons only record a choice, which the caller asks for
 * with ButtonResult. Stop or Finish marks the work as done, after which OK hides the window.
 * Showing and hiding both clear the state left by the run before, so texts, buttons and results do
 * not pass from one run to the next.
 */
#include "shell/Progress.h"

#include "common/LangText.h"
#include "common/Trace.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

namespace {

constexpr int ClockIntervalMs = 1000;
constexpr int AnimationIntervalMs = 60;
// At 60 ms a frame, one flight of the sheet takes 30 * 60 = 1800 ms.
constexpr int AnimationFrames = 30;
constexpr int FormWidth = 511;

// Sheets flying from one folder to another while the work runs.
class CopyAnimation : public QFrame
{
public:
    explicit CopyAnimation(QWidget *parent) : QFrame(parent)
    {
        m_timer.setInterval(AnimationIntervalMs);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] {
            // Runs from 0 to 29 and starts again, so the sheet jumps back to the first folder just
            // before it would reach the second.
            m_frame = (m_frame + 1) % AnimationFrames;
            update();
        });
    }

protected:
    // The timer runs only while the panel is visible, so a hidden window costs no repaints.
    void showEvent(QShowEvent *) override { m_timer.start(); }
    void hideEvent(QHideEvent *) override { m_timer.stop(); }
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const int folderWidth = 56;
        const int folderHeight = 42;
        const int top = (height() - folderHeight) / 2 + 8;
        const QRect from(40, top, folderWidth, folderHeight);
        const QRect to(width() - 40 - folderWidth, top, folderWidth, folderHeight);
        paintFolder(painter, from);
        paintFolder(painter, to);
        const double progress = double(m_frame) / AnimationFrames;
        // Moves evenly between the folder centres. At the form width of 511 these are 67 and 442,
        // so frame 15, with progress 0.5, puts the sheet's centre at 254.5.
        const double x = from.center().x() + (to.center().x() - from.center().x()) * progress;
        // Half a sine wave makes the arc: no lift at progress 0, and the full 28 pixels above the
        // starting height at 0.5.
        const double y = top - 6 - std::sin(progress * M_PI) * 28;
        paintSheet(painter, QRectF(x - 11, y - 14, 22, 28));
    }

private:
    static void paintFolder(QPainter &painter, const QRect &rect)
    {
        painter.setPen(QColor(0x8a, 0x6d, 0x10));
        painter.setBrush(QColor(0xf4, 0xc8, 0x42));
        // The folder's tab: half as wide as the folder, it begins 6 pixels above it and reaches 2
        // pixels into it. The body is drawn afterwards and covers that overlap.
        painter.drawRect(rect.adjusted(0, -6, -rect.width() / 2, -rect.height() + 2));
        painter.drawRect(rect);
    }
    static void paintSheet(QPainter &painter, const QRectF &rect)
    {
        painter.setPen(QColor(0x60, 0x60, 0x60));
        painter.setBrush(Qt::white);
        painter.drawRect(rect);
        painter.setPen(QColor(0x90, 0x90, 0xc0));
        for (int line = 1; line <= 4; ++line) {
            // Divides the sheet into fifths: at a height of 28 the four lines stand 5.6 pixels
            // apart.
            const double y = rect.top() + line * rect.height() / 5;
            painter.drawLine(QPointF(rect.left() + 4, y), QPointF(rect.right() - 4, y));
        }
    }

    QTimer m_timer;
    int m_frame = 0;
};

QFrame *newPanel(QWidget *parent, const char *name, int height)
{
    auto *panel = new QFrame(parent);
    panel->setObjectName(QLatin1StringView(name));
    panel->setFixedHeight(height);
    return panel;
}

QLabel *newLabel(QWidget *parent, const char *name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1StringView(name));
    label->setTextFormat(Qt::PlainText);
    return label;
}

QProgressBar *newBar(QWidget *parent, const char *name)
{
    auto *bar = new QProgressBar(parent);
    bar->setObjectName(QLatin1StringView(name));
    bar->setTextVisible(false);
    bar->setRange(0, 100);
    bar->setValue(0);
    return bar;
}

QPushButton *newButton(QWidget *parent, const char *name)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QLatin1StringView(name));
    button->setFixedSize(114, 31);
    return button;
}

void addLine(QFrame *panel, QLabel *label, QProgressBar *bar)
{
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(16, 6, 16, 6);
    layout->addWidget(label);
    layout->addWidget(bar);
}

} // namespace

// Members are initialised in the order the header declares them. The labels, bars and buttons take
// their panel as parent, so each panel must stay declared before its contents.
TfrmProgress::TfrmProgress(QWidget *parent)
    : TfrmBaseSkin(parent),
      panAnime(new CopyAnimation(this)),
      panMain(newPanel(this, "panMain", 55)),
      lText(newLabel(panMain, "lText")),
      pbMain(newBar(panMain, "pbMain")),
      panDetail(newPanel(this, "panDetail", 51)),
      lDet(newLabel(panDetail, "lDet")),
      pbDet(newBar(panDetail, "pbDet")),
      panButtons(newPanel(this, "panButtons", 45)),
      butOK(newButton(panButtons, "butOK")),
      butSkip(newButton(panButtons, "butSkip")),
      butCancel(newButton(panButtons, "butCancel"))
{
    setObjectName(QStringLiteral("frmProgress"));
    setWindowTitle(QStringLiteral("frmProgress"));
    // Leaves a title bar without a close button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // Blocks input to the program's other windows as soon as this one is shown, without exec and
    // its nested event loop.
    setWindowModality(Qt::ApplicationModal);
    panAnime->setObjectName(QStringLiteral("panAnime"));
    panAnime->setFixedHeight(93);
    addLine(panMain, lText, pbMain);
    addLine(panDetail, lDet, pbDet);
    auto *buttons = new QHBoxLayout(panButtons);
    buttons->setContentsMargins(16, 7, 16, 7);
    buttons->addWidget(butOK);
    buttons->addStretch();
    buttons->addWidget(butSkip);
    buttons->addStretch();
    buttons->addWidget(butCancel);
    connect(butOK, &QPushButton::clicked, this, &TfrmProgress::butOKClick);
    // Skip and Cancel neither hide the window nor stop the work; the caller must ask for the
    // choice between its steps.
    connect(butSkip, &QPushButton::clicked, this, [this] { m_buttonResult = brSkip; });
    connect(butCancel, &QPushButton::clicked, this, [this] { m_buttonResult = brCancel; });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (QFrame *panel : {panAnime, panMain, panDetail, panButtons})
        layout->addWidget(panel);
    // Ties the window's size to its layout, so it shrinks and grows as the detail and button
    // panels are hidden and shown. The width comes from the animation panel below.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    panAnime->setFixedWidth(FormWidth);

    m_clock.setInterval(ClockIntervalMs);
    connect(&m_clock, &QTimer::timeout, this, &TfrmProgress::timerTick);
    Reset();
}

void TfrmProgress::SetText(const QString &text)
{
    // Kept apart from the label, because each clock tick builds the label anew from the time and
    // this text.
    m_text = text;
    lText->setText(text);
    repaintNow();
}

void TfrmProgress::SetDetailText(const QString &text)
{
    lDet->setText(text);
    repaintNow();
}

void TfrmProgress::ShowDetail()
{
    panDetail->show();
    repaintNow();
}

void TfrmProgress::HideDetail()
{
    panDetail->hide();
    repaintNow();
}

void TfrmProgress::StartDetail(int maximum)
{
    // A maximum of 0 makes the range empty, which Qt draws as a busy bar without a position.
    pbDet->setRange(0, maximum);
    pbDet->setValue(0);
    lDet->clear();
    ShowDetail();
}

void TfrmProgress::SetButtons(bool showOK, bool showSkip, bool showCancel)
{
    butOK->setVisible(showOK);
    butSkip->setVisible(showSkip);
    butCancel->setVisible(showCancel);
    // An empty button panel would still take up its fixed height, so it is hidden with the last
    // button.
    panButtons->setVisible(showOK || showSkip || showCancel);
    // A click on the former buttons must not count for the new ones; read ButtonResult before
    // changing them.
    ResetResult();
    repaintNow();
}

void TfrmProgress::Reset()
{
    HideDetail();
    // Clears the recorded choice too. The main bar, the clock and the finished mark stay as they
    // are.
    SetButtons(false, false, false);
    lText->clear();
    m_text.clear();
}

void TfrmProgress::Start(int maximum)
{
    pbMain->setRange(0, maximum);
    pbMain->setValue(0);
    m_startTime = QDateTime::currentDateTime();
    m_clock.start();
    // Showing a hidden window runs showEvent, which clears the choice and the finished mark. If
    // the window is already visible, show does nothing and both stay.
    show();
}

void TfrmProgress::Stop()
{
    m_clock.stop();
    // Must follow Start, as showEvent sets this back to false.
    m_finished = true;
}

void TfrmProgress::Finish()
{
    Stop();
    SetButtons(true, false, false);
}

void TfrmProgress::StepIt()
{
    // QProgressBar ignores values beyond its range; the limit makes a surplus step leave the bar
    // full, so 10 of 10 stays 10.
    pbMain->setValue(std::min(pbMain->value() + 1, pbMain->maximum()));
    repaintNow();
}

void TfrmProgress::StepDetail()
{
    pbDet->setValue(std::min(pbDet->value() + 1, pbDet->maximum()));
    repaintNow();
}

void TfrmProgress::SetCaptions()
{
    TfrmBaseSkin::SetCaptions();
    butOK->setText(GetLangText(CommonTexts, QStringLiteral("OK")));
    butSkip->setText(GetLangText(CommonTexts, QStringLiteral("Skip")));
    butCancel->setText(GetLangText(CommonTexts, QStringLiteral("Cancel")));
}

// Escape reaches a dialog as reject; the empty body keeps the window open.
void TfrmProgress::reject() {}

void TfrmProgress::showEvent(QShowEvent *event)
{
    TfrmBaseSkin::showEvent(event);
    SetCaptions();
    pbMain->setValue(0);
    ResetResult();
    m_finished = false;
}

void TfrmProgress::hideEvent(QHideEvent *event)
{
    // A tick after Reset would write the time into the cleared text line.
    m_clock.stop();
    Reset();
    TfrmBaseSkin::hideEvent(event);
}

void TfrmProgress::closeEvent(QCloseEvent *event)
{
    // Refuses requests to close from the window system; the window goes away through hide.
    event->ignore();
}

void TfrmProgress::timerTick()
{
    // Taken from the start time, not by counting ticks, so a tick delayed by blocking work catches
    // up.
    const qint64 seconds = m_startTime.secsTo(QDateTime::currentDateTime());
    // With a maximum of 60 the bar stands at 5 after 5 seconds and stays at 60 after 75, while the
    // time in the text runs on.
    if (pbMain->value() < pbMain->maximum())
        pbMain->setValue(int(std::min<qint64>(seconds, pbMain->maximum())));
    lText->setText(MSecsToStr(seconds * 1000, false) + QStringLiteral("... ") + m_text);
}

void TfrmProgress::butOKClick()
{
    ResetResult();
    m_buttonResult = brOK;
    // Before Stop, OK is only recorded. Afterwards hide runs hideEvent, whose Reset sets the
    // choice back to brNone.
    if (m_finished)
        hide();
}

void TfrmProgress::repaintNow()
{
    // Paints at once, since the caller may not return to the event loop for a while; update would
    // wait for it.
    if (isVisible())
        repaint();
}
