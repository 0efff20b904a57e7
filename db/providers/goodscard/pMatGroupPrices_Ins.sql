-- right: TfmMaterials modify
-- One price rule of goods group :grpid for price type :ptypeid, as in pMatPrices_Ins.
insert into matgroupprices (grpid, ptypeid, onvalue, extratype, pptypeid, withnds, dis, currid)
values (:grpid, :ptypeid, :onvalue, :extratype, :pptypeid, :withnds, :dis, :currid)
