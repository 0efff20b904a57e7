-- right: TfmBank insert
insert into bankspersons (personid, bankid, name, phone, email, job, notes)
values (:personid, :bankid, :name, :phone, :email, :job, :notes)
