#pragma once

#include <QString>

class TvtFunctionBuffer;

// One list opened from the navigation, as the history keeps it.
class TvtFunctionItem
{
public:
    TvtFunctionItem(TvtFunctionBuffer *owner, quint8 kind, int funId, const QString &caption, const QString &className,
                    int param, int id, int posId);

    TvtFunctionBuffer *Owner() const { return m_owner; }
    quint8 Kind() const { return m_kind; } // the navigation view type
    int FunID() const { return m_funId; }
    const QString &Caption() const { return m_caption; }
    const QString &ClassName() const { return m_className; } // of the list frame
    int Param() const { return m_param; }                    // the list frame's tag
    // The record current in the list and its current detail row (0: none),
    // updated while the list stays open.
    int ID() const { return m_id; }
    void SetID(int id) { m_id = id; }
    int PosID() const { return m_posId; }
    void SetPosID(int posId) { m_posId = posId; }

private:
    TvtFunctionBuffer *m_owner;
    quint8 m_kind;
    int m_funId;
    QString m_caption;
    QString m_className;
    int m_param;
    int m_id;
    int m_posId;
};
