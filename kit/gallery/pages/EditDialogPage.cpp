// The edit dialog base: a record in its main panel under the tool bar (screen
// lock, error report, help) and above the button bar.

#include "common/MessageDlg.h"
#include "kit/forms/BaseDlg.h"
#include "kit/widgets/ModalRunner.h"
#include "kit/gallery/GalleryPage.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A goods record from memory; the gallery has no server to save to, so a
// save only says what it would write.
class TfrmEditSample : public TBaseDlg
{
public:
    // Builds the fields on panMain, which the base class must have made by then. The outcome label
    // is only borrowed and has to outlive the dialog.
    explicit TfrmEditSample(QLabel *outcome, QWidget *parent = nullptr) : TBaseDlg(parent), m_outcome(outcome)
    {
        setObjectName(QStringLiteral("frmEditSample"));
        auto *form = new QFormLayout(panMain);
        edName = new QLineEdit(panMain);
        edName->setObjectName(QStringLiteral("edName"));
        edArtikul = new QLineEdit(panMain);
        edArtikul->setObjectName(QStringLiteral("edArtikul"));
        cbMeasure = new QComboBox(panMain);
        cbMeasure->setObjectName(QStringLiteral("cbMeasure"));
        cbMeasure->addItems({QStringLiteral("pcs"), QStringLiteral("kg"), QStringLiteral("m")});
        edPrice = new QDoubleSpinBox(panMain);
        edPrice->setObjectName(QStringLiteral("edPrice"));
        // A QDoubleSpinBox stops at 99.99 by default and would cut the sample price of 2450.5.
        edPrice->setMaximum(1e9);
        edOnDate = new QDateEdit(panMain);
        edOnDate->setObjectName(QStringLiteral("edOnDate"));
        edOnDate->setCalendarPopup(true);
        edNotes = new QPlainTextEdit(panMain);
        edNotes->setObjectName(QStringLiteral("edNotes"));
        form->addRow(QStringLiteral("Name"), edName);
        form->addRow(QStringLiteral("Article"), edArtikul);
        form->addRow(QStringLiteral("Measure"), cbMeasure);
        form->addRow(QStringLiteral("Price"), edPrice);
        form->addRow(QStringLiteral("Date"), edOnDate);
        form->addRow(QStringLiteral("Notes"), edNotes);
    }

    // Keeps the id to save under and fills the fields. In copy mode the two part: setid(7) fills
    // in the record but leaves ID at 0, so a save counts as new. The test below therefore looks at
    // the argument, not at ID; an argument of 0 leaves the fields as they are.
    void setid(int id) override
    {
        ID = CopyMode ? 0 : id;
        if (id == 0)
            return;
        edName->setText(QStringLiteral("Cordless drill 18 V"));
        edArtikul->setText(QStringLiteral("DR-1800"));
        cbMeasure->setCurrentIndex(0);
        edPrice->setValue(2450.5);
        edOnDate->setDate(QDate(2024, 5, 17));
        edNotes->setPlainText(QStringLiteral("Two batteries, charger and case."));
    }
    // The title depends on ID, so it is right only if setid has run before. A copy is titled as
    // new goods, too.
    void SetCaptions() override
    {
        TBaseDlg::SetCaptions();
        setWindowTitle(ID == 0 ? QStringLiteral("New goods") : QStringLiteral("Goods"));
    }

protected:
    // Both mrOk and mrYes report what would be written, but the answer is false for mrYes alone,
    // so that result saves without agreeing to close. Any other result writes nothing and returns
    // true.
    bool FormCloseQuery(int &modalResult) override
    {
        if (modalResult == mrOk || modalResult == mrYes) {
            const QString record = ID == 0 ? QStringLiteral("new") : QStringLiteral("id %1").arg(ID);
            m_outcome->setText(QStringLiteral("Would save \"%1\" (%2)").arg(edName->text(), record));
        }
        return modalResult != mrYes;
    }

private:
    QLineEdit *edName;
    QLineEdit *edArtikul;
    QComboBox *cbMeasure;
    QDoubleSpinBox *edPrice;
    QDateEdit *edOnDate;
    QPlainTextEdit *edNotes;
    // Belongs to the page. The embedded dialog and the one opened as a window write to the same
    // label.
    QLabel *m_outcome;
};

// Shows the dialog twice: embedded with a filled record, and on demand as a window for a new one.
QWidget *editDialogPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("pgEditDialog"));
    auto *layout = new QVBoxLayout(page);
    auto *outcome = new QLabel(page);
    auto *embedded = new TfrmEditSample(outcome, page);
    // A dialog is a window of its own even with a parent. This flag makes it an ordinary child
    // that the page's layout can place.
    embedded->setWindowFlags(Qt::Widget);
    embedded->setid(7);
    embedded->setFixedSize(460, 340);
    auto *open = new QPushButton(QStringLiteral("Open a new record as a window..."), page);
    QObject::connect(open, &QPushButton::clicked, page, [page, outcome] {
        // A fresh dialog for each click, living on the stack until RunModal returns, so nothing
        // typed is carried over to the next one.
        TfrmEditSample dialog(outcome, page);
        dialog.setid(0);
        RunModal(dialog);
    });
    layout->addWidget(embedded);
    layout->addWidget(open, 0, Qt::AlignLeft);
    layout->addWidget(outcome);
    layout->addStretch();
    return page;
}

// Only the function is stored for later; the dialogs are made when the page is.
const bool editDialogPageRegistered = registerGalleryPage(QStringLiteral("Edit dialog"), editDialogPage);

} // namespace
