#pragma once

class FormRegistry;

// Adds the forms of business partners to `forms` and the page units of the
// partner card to the card.
void RegisterPartnerForms(FormRegistry &forms);
