#pragma once

class FormRegistry;

// The forms of price lists and data exchange, and the repair of the web
// shops' catalogues.
void RegisterExchangeForms(FormRegistry &forms);
