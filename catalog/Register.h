#pragma once

class FormRegistry;

// Adds the forms of the goods catalogue to `forms`.
void RegisterCatalogForms(FormRegistry &forms);
