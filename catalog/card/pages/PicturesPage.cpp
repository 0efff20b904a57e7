/*
 * Moves the pictures of a goods item between the server's blob rows and an image list widget.
 * load() adds the readable rows with their flags; save() walks the list and deletes, updates or
 * inserts according to the state the widget keeps for each picture. Ids answered for inserted
 * pictures wait in m_pendingIds until saveCommitted() hands them to the widget, so that call
 * belongs after the commit and before the list's indexes change.
 */
#include "catalog/card/pages/PicturesPage.h"

#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"
#include "kit/widgets/kxImgList.h"

#include <QVBoxLayout>
#include <stdexcept>

namespace {

constexpr int PostToWebBit = 1;
constexpr int DefaultBit = 2;

} // namespace

PicturesPage::PicturesPage(QWidget *parent)
    : QWidget(parent)
    , kxImgList1(new TkxImgList(this))
{
    kxImgList1->setObjectName(QStringLiteral("kxImgList1"));
    kxImgList1->setIconWidth(100);
    kxImgList1->setIconHeight(100);
    kxImgList1->setJPEGsOnly(true);
    kxImgList1->setAllowEditing(true);
    // load() still hands over the web flag and save() still writes it back, whatever is set here.
    kxImgList1->setShowPostToWeb(false);
    kxImgList1->setShowDelete(false);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(kxImgList1);
    connect(kxImgList1, &TkxImgList::changed, this, &PicturesPage::modified);
}

void PicturesPage::load(TdnSocketConnection &connection, int matid, bool asCopy)
{
    auto rows = OpenProvider(connection, QStringLiteral("Blobs_Get"), {{QStringLiteral("ownerid"), matid}});
    for (rows->first(); !rows->eof(); rows->next()) {
        try {
            // A copy passes -1 instead of the row's id, so that save() inserts the picture for the
            // new goods and leaves the source's row alone.
            const int index = kxImgList1->AddImageFromStream(rows->fieldByName(u"data")->asBytes(),
                                                             asCopy ? -1 : rows->fieldByName(u"id")->asInteger());
            if (index < 0)
                continue;
            const int userData = rows->fieldByName(u"userdata")->asInteger();
            kxImgList1->SetPostToWeb(index, userData & PostToWebBit);
            if (userData & DefaultBit)
                kxImgList1->SetDefaultImage(index);
        } catch (const std::runtime_error &) {
            // A picture that cannot be read is not shown; the others are.
        }
    }
}

void PicturesPage::setCanModify(bool canModify)
{
    kxImgList1->setAllowEditing(canModify);
}

int PicturesPage::userDataOf(bool postToWeb, bool isDefault)
{
    // The bits combine: a default picture shown on the web gives 1 | 2 = 3, which load() takes
    // apart with the same masks.
    return (postToWeb ? PostToWebBit : 0) | (isDefault ? DefaultBit : 0);
}

void PicturesPage::save(TdnSocketConnection &connection, int matid)
{
    // Ids left over from a save that was not committed belong to rolled back rows and must not
    // reach the widget.
    m_pendingIds.clear();
    for (int index = 0; index < kxImgList1->Count(); ++index) {
        const bool isNew = kxImgList1->GetIsNew(index);
        if (kxImgList1->GetDeleted(index)) {
            // A picture added and deleted between two saves has no row on the server, so nothing
            // is sent for it.
            if (!isNew)
                ExecuteProvider(connection, QStringLiteral("Blobs_Del"),
                                {{QStringLiteral("id"), kxImgList1->GetImageID(index)},
                                 {QStringLiteral("ownerid"), matid}});
            continue;
        }
        const int userData = userDataOf(kxImgList1->GetPostToWeb(index), index == kxImgList1->DefaultIndex());
        if (!isNew) {
            ExecuteProvider(connection, QStringLiteral("Blobs_UpdUserData"),
                            {{QStringLiteral("id"), kxImgList1->GetImageID(index)},
                             {QStringLiteral("ownerid"), matid},
                             {QStringLiteral("userdata"), userData}});
            continue;
        }
        auto stored = OpenProvider(connection, QStringLiteral("Blobs_Ins"),
                                   {{QStringLiteral("ownerid"), matid},
                                    {QStringLiteral("userdata"), userData},
                                    {QStringLiteral("data"), kxImgList1->GetImageStream(index)}});
        // The id is what later updates and deletes address the row by, so a save that gets none
        // stops here.
        if (stored->recordCount() != 1)
            throw std::runtime_error("the server stored a picture without answering its id");
        m_pendingIds.append({index, stored->fieldByName(u"id")->asInteger()});
    }
}

void PicturesPage::saveCommitted()
{
    // The indexes are those save() saw. Clearing the list afterwards makes a repeated call do
    // nothing.
    for (const StoredPicture &picture : std::as_const(m_pendingIds))
        kxImgList1->SetImageID(picture.index, picture.id);
    m_pendingIds.clear();
}
