// The reference list base over the sample goods, with the tool bar and find
// panel that the navigation window gives its lists: add, properties, delete,
// refresh, print and export follow the frame's button-state word; the find
// panel filters the list as the user types. The gallery has no server: the
// rows come from memory and an edit dialog's save writes them back there.
// Its settings are the gallery user's own, as in the program.

#include "common/MessageDlg.h"
#include "core/session/ClientSession.h"
#include "core/session/SessionProfile.h"
#include "kit/forms/BaseDlg.h"
#include "kit/forms/ExportDialog.h"
#include "kit/forms/FormRegistry.h"
#include "kit/forms/fmBaseRef.h"
#include "kit/gallery/GalleryPage.h"
#include "kit/gallery/pages/GridSamples.h"
#include "kit/grid/dnDBGrid.h"
#include "platform/data/IAppServer.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// The goods as a server would hand them out, kept in memory.
class SampleGoodsServer : public IAppServer
{
public:
    // The data set belongs to owner and the server merely points to it, so owner must live at
    // least as long as the server is used.
    explicit SampleGoodsServer(QObject *owner) : m_goods(sampleGoods(owner)) {}

    // Hands out the stored rows themselves, not a copy, so what the edit dialog posts here is
    // contained in the next packet from AS_GetRecords.
    TMemoryDataSet &goods() { return *m_goods; }

    // Ignores the provider name, the requested count and the parameters: each call returns all
    // rows at once and reports their number in recsOut.
    DataPacket AS_GetRecords(const QString &, int, int &recsOut, int, const QString &, TParams &, QVariant &) override
    {
        DataPacket packet = m_goods->toPacket();
        recsOut = int(packet.rows.size());
        return packet;
    }
    void AS_Execute(const QString &, const QString &, TParams &, QVariant &) override {}
    TParams AS_GetParams(const QString &, QVariant &) override { return {}; }
    // The one name offered is the same that TfmSampleGoods sets as its provider name; keep the two
    // equal.
    QStringList AS_GetProviderNames() override { return {QStringLiteral("sampleGoods")}; }

private:
    TMemoryDataSet *m_goods;
};

// A goods record of the sample server; a save writes it there.
class TfrmEditSampleGoods : public TBaseDlg
{
public:
    explicit TfrmEditSampleGoods(SampleGoodsServer &server) : m_server(server)
    {
        setObjectName(QStringLiteral("frmEditSampleGoods"));
        auto *form = new QFormLayout(panMain);
        edName = new QLineEdit(panMain);
        edName->setObjectName(QStringLiteral("edName"));
        edProducer = new QLineEdit(panMain);
        edProducer->setObjectName(QStringLiteral("edProducer"));
        edAmount = new QDoubleSpinBox(panMain);
        edAmount->setObjectName(QStringLiteral("edAmount"));
        // A QDoubleSpinBox stops at 99.99 by default and would cut a larger stock down to that
        // when the record is loaded, so a save would then write the wrong amount.
        edAmount->setMaximum(1e6);
        form->addRow(QStringLiteral("Name"), edName);
        form->addRow(QStringLiteral("Producer"), edProducer);
        form->addRow(QStringLiteral("In stock"), edAmount);
        resize(380, 200);
    }

    // Loads a record into the inputs and decides what a later save will do. In copy mode the
    // inputs are filled from the given record but ID becomes 0: copying record 5 shows the values
    // of 5, and write() then appends a new row. With id 0, or an id that is not found, the inputs
    // are left as they are.
    void setid(int id) override
    {
        ID = CopyMode ? 0 : id;
        TMemoryDataSet &goods = m_server.goods();
        // A successful locate also moves the data set to the row, and the reads below depend on
        // that position.
        if (id == 0 || !goods.locate(QStringLiteral("id"), {id}))
            return;
        edName->setText(goods.fieldByName(u"name")->asString());
        edProducer->setText(goods.fieldByName(u"producer")->asString());
        edAmount->setValue(goods.fieldByName(u"amount")->asFloat());
    }
    // The title depends on ID, so it is right only if setid has run before; a copy has ID 0 and is
    // titled as new goods.
    void SetCaptions() override
    {
        TBaseDlg::SetCaptions();
        setWindowTitle(ID == 0 ? QStringLiteral("New goods") : QStringLiteral("Goods"));
    }

protected:
    // Saves on the way out and tells whether the dialog may close. Results other than mrOk and
    // mrYes close it without writing; mrOk saves and closes; mrYes saves and returns false, so the
    // dialog stays open.
    bool FormCloseQuery(int &modalResult) override
    {
        if (modalResult != mrOk && modalResult != mrYes)
            return true;
        // Keeping the returned id matters after mrYes: a new record starts with ID 0, and without
        // this a second save would append it again instead of editing it.
        ID = write();
        // Sent only after the row is posted, so a receiver that reloads the list finds the new
        // values there.
        emit RecordSaved(ID, RefreshCode);
        return modalResult != mrYes;
    }

private:
    // Writes the inputs to the sample rows and returns the id of the record, which differs from ID
    // when a row had to be added.
    int write()
    {
        TMemoryDataSet &goods = m_server.goods();
        // For an existing record locate also places the data set on the row that edit() is about
        // to change. A record that has since gone from the list counts as new and gets a fresh id.
        const bool isNew = ID == 0 || !goods.locate(QStringLiteral("id"), {ID});
        // A new id is one above the highest in use, so 12 as the highest gives 13. It is worked
        // out before append(), while the data set holds only stored rows.
        const int id = isNew ? goods.max(u"id").toInt() + 1 : ID;
        if (isNew) {
            goods.append();
            goods.fieldByName(u"id")->setValue(id);
            // The dialog has no inputs for the group and the arrival date, so a new row gets fixed
            // values; editing leaves both fields untouched.
            goods.fieldByName(u"grp")->setValue(QStringLiteral("Hand tools"));
            goods.fieldByName(u"arrived")->setValue(QDate::currentDate());
        } else {
            goods.edit();
        }
        goods.fieldByName(u"name")->setValue(edName->text());
        goods.fieldByName(u"producer")->setValue(edProducer->text());
        goods.fieldByName(u"amount")->setValue(edAmount->value());
        goods.post();
        return id;
    }
    // Only a reference, so the server must outlive the dialog. It is a member of the frame whose
    // factory creates the dialog.
    SampleGoodsServer &m_server;
    QLineEdit *edName;
    QLineEdit *edProducer;
    QDoubleSpinBox *edAmount;
};

// Supplies what is particular to the goods list, namely its data, columns, edit dialog and find
// fields, and leaves the rest to TfmBaseRef. Because Q_OBJECT is used in a source file, the moc
// output has to be included at the end of that file.
class TfmSampleGoods : public TfmBaseRef
{
    Q_OBJECT
public:
    // The frame is passed as owner of the sample rows. Members are destroyed before the QObject
    // base deletes its children, so the rows outlast m_server.
    explicit TfmSampleGoods(QWidget *parent) : TfmBaseRef(parent), m_server(this)
    {
        setObjectName(QStringLiteral("fmSampleGoods"));
        setWindowTitle(QStringLiteral("Goods"));
        KeyField = QStringLiteral("id");
        // The list fetches its rows through the IAppServer interface as it would from a real
        // server, only here the answers come from memory.
        cdsMain->setRemoteServer(&m_server);
        cdsMain->setProviderName(QStringLiteral("sampleGoods"));
        grdMain->setColumns(sampleGoodsColumns());
        grdMain->setKeyFieldName(KeyField);
        // A factory and not a ready dialog: each call makes a new one that works on the same
        // m_server. It captures the frame, so it must not be called after the frame is gone.
        DlgClass = [this] { return std::make_unique<TfrmEditSampleGoods>(m_server); };
    }

    // The find fields are filled before the base method runs, so that they are already there for
    // whatever it does with them.
    void SetCaptions() override
    {
        FindFields = {{QStringLiteral("Name"), QStringLiteral("name"), 0},
                      {QStringLiteral("Producer"), QStringLiteral("producer"), 1}};
        TfmBaseRef::SetCaptions();
    }

private:
    SampleGoodsServer m_server;
};

// The column chooser of the export, as plain as it can be.
class SampleExportDialog : public QDialog, public IExportDialog
{
public:
    SampleExportDialog()
    {
        setObjectName(QStringLiteral("frmExport"));
        setWindowTitle(QStringLiteral("Spreadsheet export"));
        auto *layout = new QVBoxLayout(this);
        lName = new QLabel(this);
        lstColumns = new QListWidget(this);
        chbShowExcel = new QCheckBox(QStringLiteral("Open the file afterwards"), this);
        auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        // Because accept is virtual, this connection reaches the override below even though it
        // names the QDialog method.
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        layout->addWidget(lName);
        layout->addWidget(lstColumns);
        layout->addWidget(chbShowExcel);
        layout->addWidget(buttons);
    }

    void SetFunID(int) override {}
    // The cast gives null for a view that is not a GridView, and SetFList then shows the plain
    // field names instead of captions.
    void SetGrid(QAbstractItemView *grid) override { m_grid = qobject_cast<GridView *>(grid); }
    void SetCaption(const QString &caption) override { lName->setText(caption); }
    // Keeps a pointer to the caller's list and adds one line per entry in the same order. The list
    // must stay alive, unchanged in size and order, until the dialog is closed, because accept()
    // matches the two by row number. It is meant to be called once per dialog, as the lines are
    // added without clearing earlier ones.
    void SetFList(ExportColumnList *fields) override
    {
        m_fields = fields;
        for (const ExportColumnItem &field : *fields) {
            auto *item = new QListWidgetItem(m_grid ? m_grid->columnCaption(field.name) : field.name, lstColumns);
            item->setCheckState(field.exported ? Qt::Checked : Qt::Unchecked);
        }
    }
    bool ShowExcel() const override { return chbShowExcel->isChecked(); }
    // Copies the ticks back before the dialog closes. Cancel goes through reject() and leaves the
    // caller's list as it was.
    void accept() override
    {
        for (int row = 0; row < lstColumns->count(); ++row)
            (*m_fields)[row].exported = lstColumns->item(row)->checkState() == Qt::Checked;
        QDialog::accept();
    }

private:
    QLabel *lName;
    QListWidget *lstColumns;
    QCheckBox *chbShowExcel;
    GridView *m_grid = nullptr;
    ExportColumnList *m_fields = nullptr;
};

// The session user of the gallery may do everything in the sample list.
void grantSampleRights()
{
    TdnClientDataSet &access = UserAccess();
    const QStringList rights{QStringLiteral("canview"), QStringLiteral("caninsert"), QStringLiteral("canmodify"),
                             QStringLiteral("candelete"), QStringLiteral("canpost")};
    FieldDefs fields{{QStringLiteral("funid"), TFieldType::Integer}, {QStringLiteral("classname"), TFieldType::String, 64}};
    DataRow row{1, QStringLiteral("TfmSampleGoods")};
    // Each pass adds a column and its value together, which keeps the two lists aligned: two fixed
    // fields and five rights make seven columns and seven values.
    for (const QString &right : rights) {
        fields.append({right, TFieldType::Integer});
        row.append(1);
    }
    access.loadPacket(DataPacket{fields, {row}});
}

// The host's commands, enabled from the frame's button-state word.
QToolBar *hostToolBar(TfmSampleGoods *frame, QWidget *parent)
{
    auto *bar = new QToolBar(parent);
    bar->setObjectName(QStringLiteral("tbMain"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Pairs each frame action with the bit that enables it; a further command needs just another
    // entry here.
    const struct
    {
        QAction *action;
        quint16 bit;
    } commands[] = {{frame->aNew, bsAdd},     {frame->aProperties, bsProperties}, {frame->aDel, bsDelete},
                    {frame->aRefresh, bsRefresh}, {frame->aPrint, bsPrint},        {frame->aExcel, bsExcel}};
    for (const auto &command : commands) {
        // The bar gets an action of its own that forwards to the frame's action, so enabling or
        // disabling the button does not touch the frame's action itself.
        QAction *button = bar->addAction(command.action->text());
        button->setObjectName(QStringLiteral("tb") + command.action->objectName());
        QObject::connect(button, &QAction::triggered, command.action, &QAction::trigger);
        // Each button tests only its own bit: a word with just bsAdd and bsRefresh set leaves
        // those two buttons enabled and disables the other four.
        QObject::connect(frame, &TdnBaseFrame::WMChangeBState, button,
                         [button, bit = command.bit](quint16 state) { button->setEnabled(state & bit); });
    }
    return bar;
}

// Ties the inputs to the frame in both directions: the frame sends the searchable fields and the
// current settings, and typing sends a search back through DoFind.
QWidget *findPanel(TfmSampleGoods *frame, QWidget *parent)
{
    auto *panel = new QWidget(parent);
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    auto *field = new QComboBox(panel);
    field->setObjectName(QStringLiteral("cbFindField"));
    auto *mode = new QComboBox(panel);
    mode->setObjectName(QStringLiteral("cbLocateType"));
    // The order counts, because the index itself is passed to DoFind as the search mode and is set
    // back from LocateType.
    mode->addItems({QStringLiteral("Whole value"), QStringLiteral("Contains"), QStringLiteral("Begins with")});
    auto *text = new QLineEdit(panel);
    text->setObjectName(QStringLiteral("edFind"));
    text->setPlaceholderText(QStringLiteral("Find"));
    row->addWidget(new QLabel(QStringLiteral("Find in"), panel));
    row->addWidget(field);
    row->addWidget(mode);
    row->addWidget(text, 1);
    QObject::connect(frame, &TdnBaseFrame::WMSetFindParams, panel,
                     [field, mode, text](const QList<FindField> &fields, const FrameFindParams &params) {
                         // The list is rebuilt for each message, and the index is set only after
                         // the items are in, since clearing the box drops its selection. The field
                         // name is stored as item data because DoFind takes that and not the
                         // caption.
                         field->clear();
                         for (const FindField &findField : fields)
                             field->addItem(findField.caption, findField.fieldName);
                         field->setCurrentIndex(params.SearchID);
                         mode->setCurrentIndex(params.LocateType);
                         // The typed text is replaced only when the search failed; otherwise the
                         // input keeps what the user has entered.
                         if (params.NotFound)
                             text->setText(params.LastFound);
                     });
    // The textEdited signal comes only from the user's typing, so the setText call above does not
    // start another search. Choosing another field or mode takes effect with the next edit of the
    // text.
    QObject::connect(text, &QLineEdit::textEdited, frame, [frame, field, mode](const QString &typed) {
        frame->DoFind(field->currentData().toString(), typed, quint8(mode->currentIndex()), true);
    });
    return panel;
}

QWidget *referenceListPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("pgReferenceList"));
    // The registry outlives a single page, so the dialog is added only if no form is registered
    // under that name yet.
    if (!Forms().find(IExportDialog::ClassName))
        Forms().add(FormInfo::of<SampleExportDialog>(IExportDialog::ClassName));
    // The rights are loaded before the frame exists, so they are in place by the time it is built
    // and opened.
    grantSampleRights();
    auto *frame = new TfmSampleGoods(page);
    auto *state = new QLabel(page);
    state->setObjectName(QStringLiteral("lBState"));
    // Connected before DoOpen, so that words sent while the list opens are shown too. The number
    // is padded to four hex digits: 37 appears as 0x0025.
    QObject::connect(frame, &TdnBaseFrame::WMChangeBState, state, [state](quint16 word) {
        state->setText(QStringLiteral("Button-state word: 0x%1").arg(word, 4, 16, QLatin1Char('0')));
    });
    // Created before the frame opens, so that it is already connected when the frame sends its
    // find fields; its place in the layout is settled further down.
    auto *find = findPanel(frame, page);
    // As the navigation window opens and shows a list; the gallery has no
    // user logged in, so nothing goes to a server.
    frame->DoOpen(0);
    frame->DoShow();
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(hostToolBar(frame, page));
    layout->addWidget(find);
    layout->addWidget(frame, 1);
    layout->addWidget(state);
    return page;
}

const bool referenceListPageRegistered = registerGalleryPage(QStringLiteral("Reference list"), referenceListPage);

} // namespace

#include "ReferenceListPage.moc"
