#pragma once

#include "kit/style/TColor.h"

#include <QLabel>

enum TdnDisabledDraw { ddStandard = 0, ddUser = 1 };

// A label that chooses how its text looks when disabled: embossed as the
// desktop draws disabled text (ddStandard), or in one colour of its own (ddUser).
class TdnLabel : public QLabel
{
    Q_OBJECT
public:
    explicit TdnLabel(QWidget *parent = nullptr);

    TdnDisabledDraw DisabledDraw() const { return m_disabledDraw; }
    void setDisabledDraw(TdnDisabledDraw draw);
    TColor DisabledColor() const { return m_disabledColor; }
    void setDisabledColor(TColor color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void paintDisabledText(QPainter &painter) const;

    TdnDisabledDraw m_disabledDraw = ddStandard;
    TColor m_disabledColor = TColors::clBlack;
};
