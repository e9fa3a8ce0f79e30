// A labelled one-line field: the label's text above the input, the value kept by the caller.
//
//   <TextField label="Work email" type="email" required value={email} onChange={setEmail} />

import type { InputHTMLAttributes } from 'react';

export type TextFieldProps = {
  label: string;
  value: string;
  onChange: (value: string) => void;
} & Omit<InputHTMLAttributes<HTMLInputElement>, 'value' | 'onChange'>;

export function TextField({ label, value, onChange, type = 'text', ...input }: TextFieldProps) {
  return (
    <label className="field">
      <span>{label}</span>
      <input {...input} type={type} value={value} onChange={(e) => onChange(e.target.value)} />
    </label>
  );
}
