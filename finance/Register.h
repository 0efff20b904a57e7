#pragma once

class FormRegistry;

// Adds the forms of finance to `forms`.
void RegisterFinanceForms(FormRegistry &forms);
