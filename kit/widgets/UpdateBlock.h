#pragma once

#include <QWidget>

// Holds back a widget's repaints while it is rebuilt, for as long as it lives.
class UpdateBlock
{
public:
    explicit UpdateBlock(QWidget &widget) : m_widget(widget), m_enabled(widget.updatesEnabled())
    {
        m_widget.setUpdatesEnabled(false);
    }
    ~UpdateBlock() { m_widget.setUpdatesEnabled(m_enabled); }
    UpdateBlock(const UpdateBlock &) = delete;
    UpdateBlock &operator=(const UpdateBlock &) = delete;

private:
    QWidget &m_widget;
    bool m_enabled;
};
