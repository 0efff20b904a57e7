#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class TxButton;
class TxGradient;

// A gradient shared by push buttons: each button that names the container
// takes a copy of it, and every change of it is copied into them all.
class TxStyleContainer : public QObject
{
    Q_OBJECT
public:
    explicit TxStyleContainer(QObject *parent = nullptr);
    // The buttons keep their last gradient and lose the container.
    ~TxStyleContainer() override;

    TxGradient *Gradient() const { return m_gradient; }
    // Copies the settings of `gradient`.
    void setGradient(const TxGradient &gradient);

private:
    friend class TxButton;

    void registerButton(TxButton *button);
    void unregisterButton(TxButton *button);
    void copyGradientToButtons();

    TxGradient *m_gradient;
    QList<QPointer<TxButton>> m_buttons;
};
