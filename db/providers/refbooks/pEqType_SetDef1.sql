-- right: TfmEqType delete
-- Makes the kind of equipment :ETYPEID the default one, and no other: the default moves there
-- when the default kind of equipment is deleted.
update equiptype set def = iif(etypeid = :ETYPEID, 1, 0)
where etypeid = :ETYPEID or def = 1
