#pragma once

class FormRegistry;

// Adds the catalogue's forms to `forms`.
void RegisterCatalogForms(FormRegistry &forms);
