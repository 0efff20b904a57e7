#pragma once

class FormRegistry;

// Adds the forms of the documents to `forms`.
void RegisterDocsForms(FormRegistry &forms);
