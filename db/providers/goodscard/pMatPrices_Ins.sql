-- right: TfmMaterials modify
-- One price rule of goods :matid for price type :ptypeid. extratype: 0 per
-- cent over the base price (a discount from :pptypeid when it is set), 1 a
-- fixed price in :currid, 2 per cent over :pptypeid. dis 1 switches the type off.
insert into matprices (matid, ptypeid, onvalue, extratype, pptypeid, withnds, dis, currid)
values (:matid, :ptypeid, :onvalue, :extratype, :pptypeid, :withnds, :dis, :currid)
