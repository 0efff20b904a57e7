/*
 * Spreads one gradient's settings to a list of buttons, through the gradient's change signal or
 * directly. The list holds guarded pointers and owns no button; buttons enter and leave it
 * themselves.
 */
#include "kit/widgets/xStyleContainer.h"

#include "kit/widgets/xButton.h"
#include "kit/widgets/xGradient.h"

TxStyleContainer::TxStyleContainer(QObject *parent)
    : QObject(parent)
    , m_gradient(new TxGradient(nullptr, this))
{
    connect(m_gradient, &TxGradient::changed, this, &TxStyleContainer::copyGradientToButtons);
}

TxStyleContainer::~TxStyleContainer()
{
    for (const QPointer<TxButton> &button : std::as_const(m_buttons)) {
        if (button)
            button->m_styleContainer = nullptr;
    }
}

void TxStyleContainer::setGradient(const TxGradient &gradient)
{
    m_gradient->Assign(gradient);
    // Assign emits no change signal, so the buttons would keep their old gradient without this
    // call.
    copyGradientToButtons();
}

void TxStyleContainer::registerButton(TxButton *button)
{
    if (!m_buttons.contains(button))
        m_buttons.append(button);
}

void TxStyleContainer::unregisterButton(TxButton *button)
{
    m_buttons.removeAll(button);
}

void TxStyleContainer::copyGradientToButtons()
{
    for (const QPointer<TxButton> &button : std::as_const(m_buttons)) {
        if (button)
            button->Gradient()->Assign(*m_gradient);
    }
}
