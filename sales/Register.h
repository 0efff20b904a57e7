#pragma once

class FormRegistry;

// Adds the forms of sales documents to `forms` and makes the orders
// information the dialog that the partners' and documents' commands open.
void RegisterSalesForms(FormRegistry &forms);
