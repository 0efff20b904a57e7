#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

class FormRegistry;
class QWidget;

// What the frame list asks of a list frame (the list frame base implements
// it). The frame is its widget: freeing the widget frees the frame.
class IListFrame
{
public:
    virtual ~IListFrame() = default;
    virtual QWidget *widget() = 0;
    // The class name and the tag (the navigation node's parameter) that
    // identify the frame in the list.
    virtual QString ClassName() const = 0;
    virtual int Tag() const = 0;
    // The frame has been shown (its Activated flag).
    virtual void setActivated(bool activated) = 0;
    // Re-evaluates the frame's actions and tells its host their state.
    virtual void UpdateActionList() = 0;
    virtual void SetCaptions() = 0;
    virtual void SetOnDate(const QDateTime &date) = 0;
    // Stores the frame's settings before it is freed.
    virtual void DoClose() = 0;
};

// The list frames a navigation window has made, so that each is made once and
// shown again when the user comes back to its node. A frame is found by its
// class name and tag; a frame that `forms` names tagless by its class name
// alone. At most one frame is current: the only one enabled and visible.
class TvtFrameList : public QObject
{
    Q_OBJECT
public:
    explicit TvtFrameList(QObject *parent = nullptr);
    TvtFrameList(QObject *parent, const FormRegistry &forms);
    // FreeFrames.
    ~TvtFrameList() override;

    IListFrame *Current() const { return m_current; }
    const QString &CurrentClassName() const { return m_currentClassName; }

    // Adds a frame whose class name and tag are not held yet (and from then on
    // frees it); shows it at once, or hides it. A frame whose key is held
    // already is left to the caller.
    void AddFrame(IListFrame *frame, bool show);
    bool FrameExists(const QString &className, int tag) const;
    // Shows the frame of the class and tag, activated, and hides and
    // deactivates the one shown before; a request for a frame that is not
    // held leaves the current frame where it is, shown.
    void ShowFrame(const QString &className, int tag);
    // As ShowFrame, by class name alone.
    void ShowFrameByName(const QString &className);
    void SetCaptions();
    void SetOnDate(const QDateTime &date);
    int GetCount() const { return m_frames.size(); }
    IListFrame *GetFrame(int index) const { return m_frames.at(index); }
    // Closes (DoClose) and frees every frame in order, then empties the list.
    void FreeFrames();
    // Empties the list without freeing the frames.
    void Clear();

signals:
    // Another frame became current.
    void OnChange();

private:
    IListFrame *frameOf(const QString &className, int tag) const;
    // Makes the frame of the class and tag current (an empty name: none).
    void SelectFrame(const QString &className, int tag);
    void switchTo(const QString &className, int tag);

    const FormRegistry &m_forms;
    QList<IListFrame *> m_frames;
    IListFrame *m_current = nullptr;
    QString m_currentClassName;
};
