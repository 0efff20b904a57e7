#pragma once

class FormRegistry;

// Adds the forms of the documents to `forms`.
void RegisterDocumentForms(FormRegistry &forms);
