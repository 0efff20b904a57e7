#pragma once

class FormRegistry;

// Adds the inventory's journal, editor and position editor to `forms`.
void RegisterInventoryForms(FormRegistry &forms);
