#pragma once

class FormRegistry;

// Adds the stock view to `forms`.
void RegisterStockForms(FormRegistry &forms);
