#pragma once

class TDataSet;

// Extra tax `taxid` of goods position `posid` in the positions table
// (DocPosTable): its rate in per cent and its sum on the position's net sum in
// the base currency, rounded to cents. Nothing for an unknown position, a
// service or a tax the table has no fields for.
void SetExtraTax(TDataSet &positions, int posid, int taxid, double rate);
