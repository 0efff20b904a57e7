#pragma once

class FormRegistry;

// Adds the movement history and the reservations of goods to `forms`.
void RegisterHistoryForms(FormRegistry &forms);
