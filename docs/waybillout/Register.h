#pragma once

class FormRegistry;

// Adds the outgoing waybill's editor to `forms`.
void RegisterWaybillOutForms(FormRegistry &forms);
