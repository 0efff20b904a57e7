// The wizard base: four pages, the second one skipped while it is marked.

#include "kit/widgets/ModalRunner.h"
#include "kit/forms/frmBaseWizard.h"
#include "kit/gallery/GalleryPage.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Builds its pages in the constructor on top of the base's tsMain and pcMain. A page's index in
// pcMain equals its index in the list of steps, and both the title and the skip mark rely on that.
class TfrmSampleWizard : public TfrmBaseWizard
{
public:
    explicit TfrmSampleWizard(QWidget *parent = nullptr) : TfrmBaseWizard(parent)
    {
        setObjectName(QStringLiteral("frmSampleWizard"));
        setWindowTitle(QStringLiteral("New database"));
        panHeader->show();
        auto *title = new QLabel(panHeader);
        title->setObjectName(QStringLiteral("lTitle"));
        title->setGeometry(16, 12, 300, 24);
        QFont bold = title->font();
        bold.setBold(true);
        title->setFont(bold);
        const QStringList steps{QStringLiteral("1. Name of the database"), QStringLiteral("2. Where it is kept (skipped)"),
                                QStringLiteral("3. Your enterprise"), QStringLiteral("4. Ready")};
        for (int i = 0; i < steps.size(); ++i) {
            // The first step reuses the base's own page; the other three are created and added in
            // order, so they get indexes 1 to 3.
            QWidget *page = i == 0 ? tsMain : new QWidget(pcMain);
            if (i > 0)
                pcMain->addWidget(page);
            auto *layout = new QVBoxLayout(page);
            layout->addWidget(new QLabel(steps[i], page));
            // The last page, index 3, only announces the end and has no input.
            if (i < 3)
                layout->addWidget(new QLineEdit(page));
            layout->addStretch();
        }
        auto *skip = new QCheckBox(QStringLiteral("Skip page 2"), tsMain);
        skip->setChecked(true);
        // The layout used here is the one the loop gave tsMain in its first pass, so the check box
        // can be added only after the loop.
        tsMain->layout()->addWidget(skip);
        // The box was checked before its signal was connected, so the handler did not run and the
        // mark is set by hand. Index 1 is page 2; tag 1 marks it as skipped and 0 clears the mark.
        SetPageTag(1, 1);
        connect(skip, &QCheckBox::toggled, this, [this](bool on) { SetPageTag(1, on ? 1 : 0); });
        // QStringList::value gives an empty text for an index outside the list, such as the -1 a
        // stacked widget reports when it has no page.
        const auto showStep = [title, steps](int page) { title->setText(steps.value(page)); };
        connect(pcMain, &QStackedWidget::currentChanged, this, showStep);
        // No change is signalled for the page that is already current, so the first title is
        // written directly.
        showStep(0);
    }
};

QWidget *wizardPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("pgWizard"));
    auto *layout = new QVBoxLayout(page);
    auto *embedded = new TfrmSampleWizard(page);
    embedded->setWindowFlags(Qt::Widget);
    embedded->setFixedSize(480, 320);
    auto *open = new QPushButton(QStringLiteral("Open as a window..."), page);
    auto *outcome = new QLabel(page);
    QObject::connect(open, &QPushButton::clicked, page, [page, outcome] {
        // The wizard lives on the stack until the handler ends, so Cancelled can still be read
        // after RunModal has returned.
        TfrmSampleWizard wizard(page);
        const int result = RunModal(wizard);
        outcome->setText(wizard.Cancelled ? QStringLiteral("Cancelled") : QStringLiteral("Finished (%1)").arg(result));
    });
    layout->addWidget(embedded);
    layout->addWidget(open, 0, Qt::AlignLeft);
    layout->addWidget(outcome);
    layout->addStretch();
    return page;
}

const bool wizardPageRegistered = registerGalleryPage(QStringLiteral("Wizard"), wizardPage);

} // namespace
