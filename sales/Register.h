#pragma once

class FormRegistry;

// Adds the forms of the sales documents to `forms`.
void RegisterSalesForms(FormRegistry &forms);
