#pragma once

class FormRegistry;

// Adds the forms of business partners to `forms` and the page units of the
// partner card to the card; installs the printer of card turnovers.
void RegisterPartnerForms(FormRegistry &forms);
