-- right: TfmKAgent insert
-- A new partner; its legal address is kept here as well as in kaaddr.
insert into kagent (kaid, ktype, kakind, name, fullname, birthdate, inn, okpo, kpp, certnum, phone, email, www,
                    fax, address, country, district, city, postindex, notes, deleted, ndspayer, ptypeid, job, jobtype)
values (:kaid, :ktype, :kakind, :name, :fullname, :birthdate, :inn, :okpo, :kpp, :certnum, :phone, :email, :www,
        :fax, :address, :country, :district, :city, :postindex, :notes, :deleted, :ndspayer, :ptypeid, :job, :jobtype)
