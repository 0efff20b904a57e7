#pragma once

class FormRegistry;

// Adds the register of all waybills to the form registry.
void RegisterWBReestrForms(FormRegistry &forms);
