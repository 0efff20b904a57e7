#pragma once

#include <QList>
#include <QWidget>

class TdnSocketConnection;
class TkxImgList;

// The pictures page of the goods card: the goods' JPEG pictures, which of them
// the web shop shows and which is the default one. Pictures are read with the
// goods and written by the card's save, each new one stored with its bytes
// bound to the call that answers its id.
class PicturesPage : public QWidget
{
    Q_OBJECT
public:
    explicit PicturesPage(QWidget *parent = nullptr);

    TkxImgList *kxImgList1;

    // The pictures of stored goods `matid`; a copy takes them as new pictures.
    // A picture that cannot be read is left out.
    void load(TdnSocketConnection &connection, int matid, bool asCopy);
    void setCanModify(bool canModify);

    // Writes the pictures of goods `matid` inside the card's transaction; a
    // failed call raises. The ids the new pictures got are taken on only when
    // the transaction commits (saveCommitted), so after a failed save the next
    // one stores them again.
    void save(TdnSocketConnection &connection, int matid);
    void saveCommitted();

signals:
    void modified();

private:
    static int userDataOf(bool postToWeb, bool isDefault);

    struct StoredPicture
    {
        int index;
        int id;
    };
    QList<StoredPicture> m_pendingIds;
};
