#pragma once

class FormRegistry;

// The forms of price lists and data exchange.
void RegisterExchangeForms(FormRegistry &forms);
