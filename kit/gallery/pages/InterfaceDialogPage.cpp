// The dialog base: its button bar and its keys (Enter to the next control,
// Ctrl+Up and Ctrl+Down), and a user who may only look.

#include "kit/widgets/ModalRunner.h"
#include "kit/forms/frmBaseIntfDlg.h"
#include "kit/gallery/GalleryPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A small form placed on the dialog base. It adds no state of its own: the check box writes
// straight to the base's NotOwner flag, so the restricted mode can be tried while the dialog is
// open.
class TfrmSampleIntfDlg : public TfrmBaseIntfDlg
{
public:
    // Qt's tab order follows the order in which widgets are created, so moving these blocks also
    // changes the way the keys walk through the form.
    explicit TfrmSampleIntfDlg(QWidget *parent = nullptr) : TfrmBaseIntfDlg(parent)
    {
        setObjectName(QStringLiteral("frmSampleIntfDlg"));
        setWindowTitle(QStringLiteral("Interface dialog"));
        auto *body = new QWidget(this);
        auto *form = new QFormLayout(body);
        form->addRow(QStringLiteral("Name"), new QLineEdit(QStringLiteral("Main warehouse"), body));
        auto *kind = new QComboBox(body);
        kind->addItems({QStringLiteral("Wholesale"), QStringLiteral("Retail"), QStringLiteral("Returns")});
        form->addRow(QStringLiteral("Kind"), kind);
        auto *date = new QDateEdit(QDate(2024, 5, 17), body);
        date->setCalendarPopup(true);
        form->addRow(QStringLiteral("Opened"), date);
        form->addRow(QStringLiteral("Notes"), new QLineEdit(body));
        auto *notOwner = new QCheckBox(QStringLiteral("The user may only look (NotOwner)"), body);
        // Sets the flag of this dialog only; the embedded one and the one in a window do not
        // affect each other.
        connect(notOwner, &QCheckBox::toggled, this, [this](bool on) { NotOwner = on; });
        form->addRow(notOwner);
        // The finished body goes to the base class, which places it in the dialog together with
        // its own button bar.
        addBodyWidget(body, 1);
    }
};

// Shows the same dialog embedded in the page and, through the button, as a modal window whose
// result is reported in the label.
QWidget *interfaceDialogPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("pgInterfaceDialog"));
    auto *layout = new QVBoxLayout(page);
    auto *embedded = new TfrmSampleIntfDlg(page);
    // Without this flag a dialog stays a separate window even though it has a parent, and the
    // layout could not show it inside the page.
    embedded->setWindowFlags(Qt::Widget);
    embedded->setFixedSize(420, 240);
    auto *open = new QPushButton(QStringLiteral("Open as a window..."), page);
    auto *outcome = new QLabel(page);
    // The page is the connection's context, so the lambda cannot run after the page and its label
    // are gone.
    QObject::connect(open, &QPushButton::clicked, page, [page, outcome] {
        TfrmSampleIntfDlg dialog(page);
        // RunModal has to return before the text can be built, so the label changes only after the
        // dialog is closed. It shows the bare number of the result.
        outcome->setText(QStringLiteral("Closed with modal result %1").arg(RunModal(dialog)));
    });
    layout->addWidget(new QLabel(QStringLiteral("Enter moves to the next control; Ctrl+Up and Ctrl+Down move back and "
                                                "on. Confirm, Apply (Ctrl+S) and Cancel close with their results."),
                                 page));
    layout->addWidget(embedded);
    layout->addWidget(open, 0, Qt::AlignLeft);
    layout->addWidget(outcome);
    layout->addStretch();
    return page;
}

// Registers the page under this title while the program's constants are initialised.
const bool interfaceDialogPageRegistered = registerGalleryPage(QStringLiteral("Interface dialog"), interfaceDialogPage);

} // namespace
